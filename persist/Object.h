#pragma once

#include <memory>
#include <string>
#include <vector>

namespace persist {

class TObject;

// Class metadata: the name and parent of a class, and how to make a blank instance of it
// (one that its transfer procedures turn into a valid object). Identity is by address.
class TClass {
public:
    using Factory = std::unique_ptr<TObject> (*)();

    TClass(std::string name, const TClass* parent, Factory factory = nullptr)
        : name_(std::move(name)), parent_(parent), factory_(factory) {}
    TClass(const TClass&) = delete;
    TClass& operator=(const TClass&) = delete;

    const std::string& Name() const { return name_; }
    const TClass* Parent() const { return parent_; }
    bool CanCreate() const { return factory_ != nullptr; }
    // Null when the class has no factory (an abstract class).
    std::unique_ptr<TObject> CreateBlank() const;
    bool InheritsFrom(const TClass& other) const;

private:
    std::string name_;
    const TClass* parent_;
    Factory factory_;
};

// Root of the streamable class tree. Each derived class defines a static Class() with its
// metadata and overrides ClassType().
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    static const TClass& Class();
    virtual const TClass& ClassType() const { return Class(); }

    // Objects read from a stream together with this one (those its object atoms refer to)
    // belong to it and are destroyed with it.
    void Adopt(std::unique_ptr<TObject> object);
    void Adopt(std::vector<std::unique_ptr<TObject>> objects);
    size_t AdoptedCount() const { return adopted_.size(); }

private:
    std::vector<std::unique_ptr<TObject>> adopted_;
};

// Factory helper for TClass: `TClass c{"DMap", &DInternalMap::Class(), &MakeBlank<DMap>};`
template <class T>
std::unique_ptr<TObject> MakeBlank() {
    return std::make_unique<T>();
}

}  // namespace persist
