// The JSON form of an object read from an object stream, as `disctool dump` prints it.
#pragma once

#include <nlohmann/json.hpp>

#include "persist/Atom.h"
#include "persist/Object.h"

namespace disctool {

// nil -> null; maps and sets -> {"class", "entries": [[key, value], ...]}; sequences ->
// {"class", "items": [...]}; each atom -> {"type": code, "value": ...}.
nlohmann::ordered_json ObjectToJson(const persist::TObject* object);
nlohmann::ordered_json AtomToJson(const persist::Atom& atom);

}  // namespace disctool
