// disctool dump FILE: an object-stream file as one JSON document.
#include <exception>
#include <iostream>

#include "persist/ObjStream.h"
#include "tools/disctool/Command.h"
#include "tools/disctool/JsonText.h"
#include "tools/disctool/LargeStack.h"
#include "tools/disctool/ObjectJson.h"

namespace disctool {

int RunDump(const Arguments& args) {
    if (args.size() != 1) {
        throw UsageError("expects one FILE");
    }
    std::string document;
    try {
        const std::unique_ptr<persist::TObject> object = persist::ReadObjectFromFile(args[0]);
        // Building the JSON tree and serialising it both run on the large stack. Capturing by
        // reference works because the call returns only after the worker has ended; what the
        // worker throws is rethrown here and reaches the catch below.
        RunWithLargeStack([&] { document = DumpJson(ObjectToJson(object.get())); });
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return kExitFailure;
    }
    std::cout << document << '\n';
    return kExitOk;
}

}  // namespace disctool
