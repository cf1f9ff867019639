#!/bin/sh
# The program's folder on a disc is at most LIMIT MiB and carries in lib/ no library that the
# list of shared libraries (LIST, one name a line, # comments) does not name.
#   usage: check-folder.sh FOLDER LIST LIMIT_MIB
set -eu
folder=${1:?usage: check-folder.sh FOLDER LIST LIMIT_MIB}
list=${2:?usage: check-folder.sh FOLDER LIST LIMIT_MIB}
limit=${3:?usage: check-folder.sh FOLDER LIST LIMIT_MIB}
status=0
for library in "$folder"/lib/*; do
    name=$(basename "$library")
    if ! grep -qxF "$name" "$list"; then
        echo "check-folder: lib/$name is not in $list: link it in, or list it with the reason" >&2
        status=1
    fi
done
bytes=$(du -sb --apparent-size "$folder" | cut -f1)
echo "check-folder: $folder holds $(find "$folder" -type f | wc -l) files, $bytes bytes" \
     "($((bytes / 1048576)) MiB of at most $limit)"
if [ "$bytes" -gt $((limit * 1048576)) ]; then
    echo "check-folder: the folder is past $limit MiB:" >&2
    (cd "$folder" && find . -type f -printf '%s %p\n' | sort -rn | head -12) >&2
    status=1
fi
exit $status
