// Reads arbitrary bytes as an object stream, with and without identities, and writes back
// whatever was read. Errors are exceptions; anything else (a crash, a leak, an allocation past
// the limit) is a finding.
#include <cstddef>
#include <cstdint>

#include "persist/Error.h"
#include "persist/ObjStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    persist::RegisterContainerClasses();
    for (persist::TObjStreamOptions options :
         {persist::TObjStreamOptions{}, persist::TObjStreamOptions{persist::TrackIdentity}}) {
        persist::TMemoryStream stream(data, size);
        std::unique_ptr<persist::TObject> object;
        try {
            object = persist::ReadObjectFromStream(stream, options);
        } catch (const persist::Exception&) {
            continue;
        }
        try {
            (void)persist::WriteObjectToBytes(object.get(), options);
        } catch (const persist::Exception&) {
            // Atoms of kinds that cannot be written (type words read as such) refuse here.
        }
    }
    return 0;
}
