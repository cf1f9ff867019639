// Stands in for autorun_hr on a built disc: tells where it was started, with how many
// arguments, and which C library it runs on.
#define _GNU_SOURCE
#include <limits.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int PrintLibc(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    const char* slash = strrchr(info->dlpi_name, '/');
    if (slash != NULL && strcmp(slash + 1, "libc.so.6") == 0) {
        printf("libc %s\n", info->dlpi_name);
    }
    return 0;
}

int main(int argc, char** argv) {
    (void)argv;
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == NULL) {
        return 1;
    }
    printf("started in %s with %d\n", folder, argc - 1);
    dl_iterate_phdr(PrintLibc, NULL);
    return 0;
}
