// Writes one valid stream per container class (and a few of nested and shared objects) into
// the directory given, as the fuzzer's seeds: make_persist_seeds fuzz/persist/seeds
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "persist/Containers.h"
#include "persist/ObjStream.h"

using namespace persist;

namespace {

// A null object is allowed and gives the nil.od seed. The temporary stream closes at the end of
// the statement, so the file is complete on return.
void Save(const std::filesystem::path& dir, const std::string& name, const TObject* object,
          TObjStreamOptions options = {}) {
    std::ofstream(dir / name, std::ios::binary) << WriteObjectToBytes(object, options);
}

// Mixes atom kinds and edge values, such as a negative integer and an empty wide string, so that
// one container's stream exercises many of them.
void Fill(DSequence& s) {
    s.Add(Atom::Integer(-5));
    s.Add(Atom::Boolean(true));
    s.Add(Atom::Char('c'));
    s.Add(Atom::Extended(2.5L));
    s.Add(Atom::ShortString("short"));
    s.Add(Atom::CString("cstr"));
    s.Add(Atom::WideChar(u'\u010D'));
    s.Add(Atom::String("eight"));
    s.Add(Atom::Currency(123456789));
    s.Add(Atom::WideString(u"wide"));
    s.Add(Atom::WideString(u""));
    s.Add(Atom::OfType(20));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_persist_seeds DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    RegisterContainerClasses();

    DArray array;
    DList list;
    Fill(array);
    Fill(list);
    Save(dir, "array.od", &array);
    Save(dir, "list.od", &list);

    DMap map;
    DMultiMap multiMap;
    DSet set;
    DMultiSet multiSet;
    // The keys are unsorted, "a" comes twice and one is not ASCII, so the maps and sets are also
    // filled with a repeated key.
    for (const char16_t* k : {u"b", u"a", u"\u0161uma", u"a"}) {
        map.Put(Atom::WideString(k), Atom::WideString(u"0001,0002a"));
        multiMap.Put(Atom::WideString(k), Atom::WideString(u"0003"));
        set.Add(Atom::WideString(k));
        multiSet.Add(Atom::WideString(k));
    }
    Save(dir, "map.od", &map);
    Save(dir, "multimap.od", &multiMap);
    Save(dir, "set.od", &set);
    Save(dir, "multiset.od", &multiSet);

    DMap registry;  // 8-bit paths to digests
    registry.Put(Atom::String("Lumora\\HTML\\0\\0001.html"),
                 Atom::String("0123456789abcdef0123456789abcdef"));
    registry.Put(Atom::String("Lumora\\HTML"), Atom::String("0"));
    Save(dir, "strings.od", &registry);

    DArray outer;
    outer.Add(Atom::Object(&map));
    outer.Add(Atom::Object(&map));
    outer.Add(Atom::Object(nullptr));
    // The array now contains itself, and the map twice, so it is saved with TrackIdentity; plain
    // nesting has no finite form for a cycle.
    outer.Add(Atom::Object(&outer));
    Save(dir, "shared-identity.od", &outer, TrackIdentity);
    DArray nested;
    nested.Add(Atom::Object(&set));
    nested.Add(Atom::Object(&list));
    Save(dir, "nested.od", &nested);
    Save(dir, "nil.od", nullptr);

    std::vector<std::unique_ptr<DArray>> chain(1000);  // near the nesting bound
    for (auto& a : chain) {
        a = std::make_unique<DArray>();
    }
    // Each array holds the next and the last stays empty, so saving the front one writes 1000
    // nested levels. The atoms get raw pointers, so the vector must outlive the save.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->Add(Atom::Object(chain[i + 1].get()));
    }
    Save(dir, "deep.od", chain.front().get());
    return 0;
}
