// Writes into the file REPORT the files that this process loaded its own code and its crypto
// library from and, given a disc, the verification's outcome there with its diagnostics:
//   loaded_library_probe REPORT [DISC]
// The tests start it from a disc's program folder, beside a copy of its crypto library.
#include <fstream>
#include <iostream>

#include "VerifyTestSupport.h"
#include "platform/LoadedModule.h"
#include "verify/CryptModuleScope.h"
#include "verify/CryptoLibraryFile.h"

namespace {

// A function of the probe's own, whose module is the probe's executable.
const void* OwnCode() {
    return reinterpret_cast<const void*>(&OwnCode);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: loaded_library_probe REPORT [DISC]\n";
        return 2;
    }
    std::ofstream report(argv[1], std::ios::binary);
    report << "module " << platform::LoadedModuleFile(OwnCode()).string() << "\n";
    report << "crypto " << verify::LoadedCryptoLibraryFile().string() << "\n";
    if (argc > 2) {
        const verify::CryptModuleScope crypt;
        tests::DiscRun run;
        run.Execute(argv[2]);
        report << "outcome "
               << (run.outcome == verify::VerificationOutcome::Valid ? "valid" : "invalid") << "\n";
        for (const std::string& line : run.Lines()) {
            report << "diagnostic " << line << "\n";
        }
    }
    return report ? 0 : 1;
}
