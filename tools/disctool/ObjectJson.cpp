/*
 * Converts objects from a stream into JSON by mutual recursion. ObjectToJson writes the class name
 * and, for a container, its contents through MapEntries or SequenceItems; these call AtomToJson
 * for each element, which comes back to ObjectToJson when an atom holds an object. ordered_json
 * keeps the members in the order they are assigned, so "type" stands before "value".
 */
#include "tools/disctool/ObjectJson.h"

#include <cstdio>
#include <string>

#include "persist/Containers.h"
#include "tools/disctool/JsonText.h"

namespace disctool {
namespace {

using persist::AtomType::kBoolean;
using persist::AtomType::kChar;
using persist::AtomType::kCurrency;
using persist::AtomType::kExtended;
using persist::AtomType::kInteger;
using persist::AtomType::kObject;
using persist::AtomType::kShortString;
using persist::AtomType::kString;
using persist::AtomType::kWideChar;
using persist::AtomType::kWideString;

std::string HexDigits(const persist::ExtendedBytes& bytes) {
    std::string hex;
    for (uint8_t byte : bytes) {
        // Two digits and the terminating zero; the byte 10 gives "0a", so each byte keeps its two
        // places.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

nlohmann::ordered_json AtomValueToJson(const persist::Atom& atom) {
    switch (atom.Type()) {
        case kInteger:
            return atom.AsInteger();
        case kBoolean:
            return atom.AsBoolean();
        case kChar:
            return atom.AsChar();
        case kWideChar:
            // Written as the number of the code unit: u'A' becomes 65.
            return static_cast<unsigned>(atom.AsWideChar());
        case kString:
            return JsonStringFromUtf8Bytes(atom.AsString());
        case kShortString:
            return JsonStringFromUtf8Bytes(atom.AsShortString());
        case kWideString:
            return JsonStringFromUtf16(atom.AsWideString());
        case kCurrency:
            return atom.AsCurrency();
        case kExtended:
            return HexDigits(atom.AsExtended());
        case kObject:
            return ObjectToJson(atom.AsObject());
        default:
            // An atom type without a case above gets the value 0; the "type" member beside it
            // still tells which it was.
            return 0;
    }
}

nlohmann::ordered_json MapEntries(const persist::DInternalMap& map) {
    // Starting from array() makes an empty map print as [] and not as null. Pairs are used because
    // a JSON object takes only strings as keys, while a key here is an atom with its own type.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (persist::DIterator at = map.Start(); !at.AtEnd(); at.Advance()) {
        entries.push_back(
            nlohmann::ordered_json::array({AtomToJson(at.Key()), AtomToJson(at.Value())}));
    }
    return entries;
}

nlohmann::ordered_json SequenceItems(const persist::DSequence& sequence) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (persist::DIterator at = sequence.Start(); !at.AtEnd(); at.Advance()) {
        items.push_back(AtomToJson(at.Current()));
    }
    return items;
}

}  // namespace

nlohmann::ordered_json AtomToJson(const persist::Atom& atom) {
    nlohmann::ordered_json result;
    result["type"] = atom.Type();
    result["value"] = AtomValueToJson(atom);
    return result;
}

nlohmann::ordered_json ObjectToJson(const persist::TObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    nlohmann::ordered_json result;
    result["class"] = object->ClassType().Name();
    // An object that is neither a map nor a sequence gets its class name alone, which ends the
    // recursion there, as nil does.
    if (const auto* map = dynamic_cast<const persist::DInternalMap*>(object)) {
        result["entries"] = MapEntries(*map);
    } else if (const auto* sequence = dynamic_cast<const persist::DSequence*>(object)) {
        result["items"] = SequenceItems(*sequence);
    }
    return result;
}

}  // namespace disctool
