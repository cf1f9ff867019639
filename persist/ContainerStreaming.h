#pragma once

#include "persist/ObjStream.h"

namespace persist {

// Transfer procedures of the sequence and map levels (version 1).
void SequenceTransfer(TObject& object, TObjStream& stream, bool writing, int32_t version,
                      bool& continueWalk);
void MapTransfer(TObject& object, TObjStream& stream, bool writing, int32_t version,
                 bool& continueWalk);

}  // namespace persist
