// The object stream's transfers of values, arrays and blocks, which a class's transfer
// procedure asks for, and the kinds of value that cannot be streamed.
#include "persist/ObjStream.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "persist/Error.h"
#include "persist/ObjStreamRefusals.h"

namespace persist {

namespace detail {

// Moves values, arrays and raw blocks between memory and the object stream, with the byte layout
// chosen by type code. The batch calls check that their lists match in length, settle a type code
// for each item and hand it to TransferValue or TransferArray, which first consult the refusal
// table and then move the bytes. Nested objects go back through WriteObject and ReadReference, so
// these transfers can recurse. No type code is written, so a reader must ask for the same kinds in
// the same order as the writer did.
void Unstreamable(const char* message) {
    throw TObjStreamException(message);
}

namespace {

// The kinds that cannot be streamed, with what writing and reading them say.
struct Refusal {
    int typeCode;
    const char* writing;
    const char* reading;
};
// A new kind that cannot be streamed needs a row here. Without one, and without a case in the
// switches below, it falls to their default branches and moves no bytes, with no error.
constexpr Refusal kRefusals[] = {
    {AtomType::kPointer, "Can't stream raw pointers.", "Can't read in pointers."},
    {AtomType::kClass, "Can't write class objects.", "Can't read in class objects."},
    {AtomType::kWideCString, "Pointers to wide char not supported yet.",
     "Can't read in pointers to wide char."},
    {AtomType::kVariant, "Variant not supported yet.", "Can't read in variants."},
    {AtomType::kInterface, "Interface not supported yet.", "Can't read in interfaces."},
};

const Refusal* FindRefusal(int typeCode) {
    for (const Refusal& refusal : kRefusals) {
        if (refusal.typeCode == typeCode) {
            return &refusal;
        }
    }
    // Having no row means only "not refused": codes unknown to the switches end up here too.
    return nullptr;
}

}  // namespace

const char* WriteRefusal(int typeCode) {
    const Refusal* refusal = FindRefusal(typeCode);
    return refusal != nullptr ? refusal->writing : nullptr;
}

const char* ReadRefusal(int typeCode) {
    const Refusal* refusal = FindRefusal(typeCode);
    return refusal != nullptr ? refusal->reading : nullptr;
}

void OddByteCount(int32_t count) {
    throw TObjStreamException("Odd wide string byte count (" + std::to_string(count) + ").");
}

}  // namespace detail

using detail::OddByteCount;
using detail::ReadRefusal;
using detail::Unstreamable;
using detail::WriteRefusal;

namespace {

// One length byte plus at most 255 characters, the largest length that byte can hold.
constexpr size_t kShortStringSlot = 256;

}  // namespace

// --- values ---------------------------------------------------------------------------

void TObjStream::WriteValue(const Atom& value, const void* source, int typeCode) {
    if (const char* refusal = WriteRefusal(typeCode)) {
        Unstreamable(refusal);
    }
    switch (typeCode) {
        // The two raw kinds are the only ones that take their bytes from `source`; the others use
        // the atom, so `source` may be null for them.
        case AtomType::kRaw8:
            WriteBytes(source, 8);
            return;
        case AtomType::kRaw4:
            WriteBytes(source, 4);
            return;
        case AtomType::kInteger:
            WriteInt32(value.AsInteger());
            return;
        case AtomType::kBoolean: {
            const uint8_t b = value.AsBoolean() ? 1 : 0;
            WriteBytes(&b, 1);
            return;
        }
        case AtomType::kChar: {
            const uint8_t c = value.AsChar();
            WriteBytes(&c, 1);
            return;
        }
        case AtomType::kExtended:
            WriteBytes(value.AsExtended().data(), 10);
            return;
        case AtomType::kShortString: {
            const std::string& text = value.AsShortString();
            // The length goes in a single byte ahead of the characters: a text of 5 characters
            // takes 6 bytes in the stream.
            const auto length = static_cast<uint8_t>(text.size());
            WriteBytes(&length, 1);
            WriteBytes(text.data(), length);
            return;
        }
        case AtomType::kCString:
        case AtomType::kString: {
            // Both string kinds share one layout, an int32 length and then the characters. No
            // terminator is added, because the reader of a zero-terminated string appends its own.
            const std::string& text =
                typeCode == AtomType::kString ? value.AsString() : value.AsCString();
            // The length prefix is a signed 32-bit number, so a longer text could not be described
            // by it. The check comes before the prefix is written, so a refused text leaves
            // nothing behind in the stream.
            if (text.size() > INT32_MAX) {
                throw TObjStreamException("String too long to stream.");
            }
            WriteInt32(static_cast<int32_t>(text.size()));
            WriteBytes(text.data(), static_cast<int64_t>(text.size()));
            return;
        }
        case AtomType::kObject:
            WriteObject(value.AsObject());
            return;
        case AtomType::kWideChar: {
            const char16_t c = value.AsWideChar();
            WriteBytes(&c, sizeof c);
            return;
        }
        case AtomType::kCurrency: {
            const int64_t c = value.AsCurrency();
            WriteBytes(&c, sizeof c);
            return;
        }
        case AtomType::kWideString: {
            const std::u16string& text = value.AsWideString();
            // The limit is halved because the prefix counts bytes, not characters: 3 characters
            // are written with prefix 6, and 1073741823 characters give 2147483646, which still
            // fits an int32.
            if (text.size() > INT32_MAX / 2) {
                throw TObjStreamException("String too long to stream.");
            }
            const auto bytes = static_cast<int64_t>(text.size() * 2);
            WriteInt32(static_cast<int32_t>(bytes));
            WriteBytes(text.data(), bytes);
            return;
        }
        default:
            return;  // -1, and 16 and above: no bytes
    }
}

void TObjStream::ReadValue(void* target, int typeCode) {
    if (const char* refusal = ReadRefusal(typeCode)) {
        Unstreamable(refusal);
    }
    switch (typeCode) {
        case AtomType::kRaw8:
        case AtomType::kCurrency:
            ReadFixed(target, 8);
            return;
        case AtomType::kRaw4:
        case AtomType::kInteger:
            ReadFixed(target, 4);
            return;
        case AtomType::kBoolean: {
            // Read into a plain byte first: the stream may hold a value other than 0 or 1, which a
            // bool must not contain. Any nonzero byte becomes true.
            uint8_t b;
            ReadFixed(&b, 1);
            *static_cast<bool*>(target) = b != 0;
            return;
        }
        case AtomType::kChar:
            ReadFixed(target, 1);
            return;
        case AtomType::kExtended:
            ReadFixed(static_cast<ExtendedBytes*>(target)->data(), 10);
            return;
        case AtomType::kShortString: {
            auto* slot = static_cast<uint8_t*>(target);
            // The length byte lands in slot[0] and then says how much to read after it. Even 255
            // fills just slot[1] to slot[255], within the 256-byte buffer. Bytes past the length
            // keep their old content.
            ReadFixed(slot, 1);
            ReadFixed(slot + 1, slot[0]);
            return;
        }
        case AtomType::kCString: {
            // A negative count is taken as zero and gives an empty string; cast unclamped to
            // size_t it would become an enormous size.
            const int32_t count = std::max(ReadByteCount(), 0);
            // One extra byte holds the terminator: a count of 3 allocates 4 bytes and puts the
            // zero at index 3. The cast comes before the addition, so the largest int32 count does
            // not overflow.
            auto text = std::make_unique<char[]>(static_cast<size_t>(count) + 1);
            // The text is completed in a local buffer before the target is assigned, so a read
            // that throws leaves the caller's old string in place. The assignment then frees that
            // old string, which is why the target must be a constructed unique_ptr, even if empty.
            ReadFixed(text.get(), count);
            text[static_cast<size_t>(count)] = '\0';
            *static_cast<std::unique_ptr<char[]>*>(target) = std::move(text);
            return;
        }
        case AtomType::kObject:
            *static_cast<TObject**>(target) = ReadReference();
            return;
        case AtomType::kWideChar:
            ReadFixed(target, 2);
            return;
        case AtomType::kString: {
            const int32_t count = std::max(ReadByteCount(), 0);
            std::string text(static_cast<size_t>(count), '\0');
            ReadFixed(text.data(), count);
            *static_cast<std::string*>(target) = std::move(text);
            return;
        }
        case AtomType::kWideString: {
            const int32_t count = std::max(ReadByteCount(), 0);
            // This must precede the halving: 7 bytes would make a string of 3 characters, room for
            // 6 bytes, while the read below would still store 7.
            if (count % 2 != 0) {
                OddByteCount(count);
            }
            std::u16string text(static_cast<size_t>(count) / 2, u'\0');
            ReadFixed(text.data(), count);
            *static_cast<std::u16string*>(target) = std::move(text);
            return;
        }
        default:
            return;  // -1, and 16 and above: no bytes
    }
}

void TObjStream::TransferValue(const Atom& value, void* target, bool writing, int typeCode) {
    if (writing) {
        WriteValue(value, target, typeCode);
    } else {
        ReadValue(target, typeCode);
    }
}

void TObjStream::TransferValues(const std::vector<Atom>& values, const std::vector<void*>& targets,
                                bool writing) {
    // Checked before the first item, so a mismatch moves no bytes. A failure inside the loop is
    // different: the items before it have already been transferred.
    if (values.size() != targets.size()) {
        throw AssertionFailure("The number of addresses must match the number of items");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // The atom's type picks the layout when reading too, so the caller must pass atoms of the
        // expected kinds even though their values are ignored.
        TransferValue(values[i], targets[i], writing, values[i].Type());
    }
}

void TObjStream::TransferValuesAs(const std::vector<Atom>& values,
                                  const std::vector<void*>& targets,
                                  const std::vector<int>& typeCodes, bool writing) {
    if (values.size() != targets.size()) {
        throw AssertionFailure("Number of addresses must match number of items");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        int typeCode = values[i].Type();
        // The override list may be shorter than the values. With three values and the codes
        // {kNoOverride, kRaw4}, the first and third keep their atom's type and the second moves 4
        // raw bytes, taken from its target even when writing.
        if (i < typeCodes.size() && typeCodes[i] != AtomType::kNoOverride) {
            typeCode = typeCodes[i];
        }
        TransferValue(values[i], targets[i], writing, typeCode);
    }
}

// --- arrays and blocks ----------------------------------------------------------------

void TObjStream::TransferArray(const Atom& value, void* array, int typeCode, int32_t count,
                               bool writing) {
    // The writing messages serve both directions here, so reading an array of variants also
    // reports "Variant not supported yet."
    if (const char* refusal = WriteRefusal(typeCode)) {
        Unstreamable(refusal);
    }
    if (typeCode == AtomType::kWideString) {
        Unstreamable("Wide string not supported yet.");
    }
    if (typeCode == AtomType::kCString) {
        Unstreamable("Zero-terminated strings not supported in arrays.");
    }
    (void)value;
    if (writing) {
        WriteInt32(count);
    } else if (ReadInt32() != count) {
        // The caller has already sized the array, so a stored count of 5 against an expected 4
        // must stop here, before an element is stored past its end.
        throw TObjStreamException("object count differs from expected.");
    }
    // A negative count goes through the stream as it is but moves no elements.
    const auto n = static_cast<size_t>(std::max(count, 0));
    auto* bytes = static_cast<uint8_t*>(array);
    // Moves the whole array in one call, which works only for kinds whose memory form equals their
    // stream form. Three int32 values make one block of 12 bytes, after the 4-byte count.
    auto block = [&](size_t elementSize) {
        const auto total = static_cast<int64_t>(n * elementSize);
        if (writing) {
            WriteBytes(bytes, total);
        } else {
            ReadFixed(bytes, total);
        }
    };
    switch (typeCode) {
        case AtomType::kRaw8:
        case AtomType::kCurrency:
            block(8);
            return;
        case AtomType::kRaw4:
        case AtomType::kInteger:
            block(4);
            return;
        case AtomType::kChar:
            block(1);
            return;
        case AtomType::kWideChar:
            block(2);
            return;
        case AtomType::kExtended:
            block(sizeof(ExtendedBytes));
            return;
        case AtomType::kBoolean: {
            // Flags go one by one, not as a block, so that a stored byte such as 2 is turned into
            // true.
            auto* flags = static_cast<bool*>(array);
            for (size_t i = 0; i < n; ++i) {
                // A read target holds no value yet: never look at it.
                uint8_t b = 0;
                if (writing) {
                    b = flags[i] ? 1 : 0;
                    WriteBytes(&b, 1);
                } else {
                    ReadFixed(&b, 1);
                    flags[i] = b != 0;
                }
            }
            return;
        }
        case AtomType::kShortString:
            for (size_t i = 0; i < n; ++i) {
                // Slots lie 256 bytes apart in memory, but the stream holds just the used part: a
                // text of 5 characters takes 6 bytes there, while the next slot still starts 256
                // bytes further on.
                uint8_t* slot = bytes + i * kShortStringSlot;
                if (writing) {
                    WriteBytes(slot, 1 + slot[0]);
                } else {
                    ReadFixed(slot, 1);
                    ReadFixed(slot + 1, slot[0]);
                }
            }
            return;
        case AtomType::kObject: {
            auto* objects = static_cast<TObject**>(array);
            for (size_t i = 0; i < n; ++i) {
                if (writing) {
                    WriteObject(objects[i]);
                } else {
                    // The array receives non-owning pointers; it must not delete them or outlive
                    // the object that owns them.
                    objects[i] = ReadReference();
                }
            }
            return;
        }
        case AtomType::kString: {
            auto* texts = static_cast<std::string*>(array);
            for (size_t i = 0; i < n; ++i) {
                if (writing) {
                    // Wrapping the text in an atom reuses the layout and length limit of single
                    // strings. The null source is harmless because the string case never looks at
                    // it.
                    WriteValue(Atom::String(texts[i]), nullptr, AtomType::kString);
                } else {
                    // The element is move-assigned, so the array must hold constructed strings,
                    // not raw memory.
                    ReadValue(&texts[i], AtomType::kString);
                }
            }
            return;
        }
        default:
            return;  // -1, and 16 and above: the count alone
    }
}

void TObjStream::TransferArrayValues(const std::vector<Atom>& values,
                                     const std::vector<void*>& arrays,
                                     const std::vector<int32_t>& counts, bool writing) {
    // One entry is enough for any number of arrays: index 0 says "no override" and later indexes
    // lie past the end of the list, so each array keeps its atom's type.
    TransferArrayValuesAs(values, arrays, {AtomType::kNoOverride}, counts, writing);
}

void TObjStream::TransferArrayValuesAs(const std::vector<Atom>& values,
                                       const std::vector<void*>& arrays,
                                       const std::vector<int>& typeCodes,
                                       const std::vector<int32_t>& counts, bool writing) {
    if (values.size() != arrays.size() || values.size() != counts.size()) {
        throw AssertionFailure("Number of addresses must match number of items");
    }
    for (size_t i = 0; i < values.size(); ++i) {
        int typeCode = values[i].Type();
        if (i < typeCodes.size() && typeCodes[i] != AtomType::kNoOverride) {
            typeCode = typeCodes[i];
        }
        TransferArray(values[i], arrays[i], typeCode, counts[i], writing);
    }
}

void TObjStream::TransferBlocks(const std::vector<void*>& blocks, const std::vector<int64_t>& sizes,
                                bool writing) {
    // The sizes themselves are not written. Blocks of 4 and 8 bytes become 12 bytes back to back,
    // so the reader must pass the same sizes in the same order or everything after them is
    // misread.
    if (blocks.size() != sizes.size()) {
        throw AssertionFailure("Number of addresses must match number of items");
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (writing) {
            WriteBytes(blocks[i], sizes[i]);
        } else {
            ReadFixed(blocks[i], sizes[i]);
        }
    }
}

}  // namespace persist
