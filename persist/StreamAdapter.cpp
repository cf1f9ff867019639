/*
 * Deletes the inner stream on destruction if the adapter owns it.
 */
#include "persist/StreamAdapter.h"

namespace persist {

TStreamAdapter::~TStreamAdapter() {
    if (ownsInner_) {
        delete inner_;
    }
}

}  // namespace persist
