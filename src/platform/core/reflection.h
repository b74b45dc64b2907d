// Reflection tables: each component type registers its serialised fields and its
// callable methods once, so scenes and templates can set fields, and buttons and
// animation events can call methods, by name.
//
//   // header:  class GameMaster : public Behaviour { SUNRISE_TYPE(GameMaster) ... };
//   // source:  SUNRISE_DEFINE_TYPE(GameMaster, Behaviour,
//   //              .Field("bombNum", &GameMaster::bombNum)
//   //              .Method("GameStart", &GameMaster::GameStart))
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

// A JSON value inside the engine; its contents are only visible to engine sources.
struct JsonNode;

// Collects references while a file is being loaded and resolves them once the whole
// object tree exists.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // `path` is an object path relative to the root of the file being loaded ("" is the
    // root itself; in a scene the first segment names a root object).
    virtual void DeferObjectRef(std::string path, std::function<void(GameObject*)> assign) = 0;
    virtual const std::string& file() const = 0;
};

struct FieldCodec {
    const char* kind;
    // Returns false with `error` set when the value has the wrong shape.
    bool (*read)(void* field, const JsonNode& value, LoadContext& ctx, std::string& error);
    void (*write)(const void* field, JsonNode& out);
};

template <class T, class Enable = void>
struct FieldCodecOf;  // specialised per supported field type

#define SUNRISE_DECLARE_CODEC(T)        \
    template <>                         \
    struct FieldCodecOf<T> {            \
        static const FieldCodec& Get(); \
    }
SUNRISE_DECLARE_CODEC(bool);
SUNRISE_DECLARE_CODEC(int32_t);
SUNRISE_DECLARE_CODEC(float);
SUNRISE_DECLARE_CODEC(std::string);
SUNRISE_DECLARE_CODEC(Vector2);
SUNRISE_DECLARE_CODEC(Vector3);
SUNRISE_DECLARE_CODEC(Color);
SUNRISE_DECLARE_CODEC(Ref<GameObject>);
struct TemplateRef;
SUNRISE_DECLARE_CODEC(TemplateRef);  // a template's resource path; checked when loaded

const FieldCodec& Int32EnumCodec();
template <class T>
struct FieldCodecOf<T, std::enable_if_t<std::is_enum_v<T>>> {
    static_assert(sizeof(T) == sizeof(int32_t), "serialised enums are 32-bit");
    static const FieldCodec& Get() { return Int32EnumCodec(); }
};

// JSON helpers for the generic codecs below.
bool JsonIsNull(const JsonNode& v);
bool JsonReadObjectPath(const JsonNode& v, std::string& path, std::string& error);
void JsonWriteString(JsonNode& out, const std::string& s);
void JsonWriteNull(JsonNode& out);
bool JsonIsArray(const JsonNode& v);
// Calls `each` for every element; stops and returns false when `each` does.
bool JsonForEach(const JsonNode& v, const std::function<bool(const JsonNode&)>& each);
void JsonWriteArray(JsonNode& out, size_t count,
                    const std::function<void(size_t, JsonNode&)>& fill);

// Reference to a component: the JSON value is the path of the object carrying it.
template <class T>
struct FieldCodecOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const FieldCodec& Get() {
        static const FieldCodec codec{
            "component-ref",
            [](void* field, const JsonNode& v, LoadContext& ctx, std::string& error) {
                auto* ref = static_cast<Ref<T>*>(field);
                if (JsonIsNull(v)) {
                    ref->reset();
                    return true;
                }
                std::string path;
                if (!JsonReadObjectPath(v, path, error)) return false;
                ctx.DeferObjectRef(path, [ref](GameObject* o) {
                    *ref = Ref<T>(o ? o->GetComponent<T>() : nullptr);
                });
                return true;
            },
            [](const void* field, JsonNode& out) {
                auto* ref = static_cast<const Ref<T>*>(field);
                if (*ref && (*ref)->gameObject())
                    JsonWriteString(out, (*ref)->gameObject()->Path());
                else
                    JsonWriteNull(out);
            }};
        return codec;
    }
};

template <class T>
struct FieldCodecOf<std::vector<T>> {
    static const FieldCodec& Get() {
        static const FieldCodec codec{
            "list",
            [](void* field, const JsonNode& v, LoadContext& ctx, std::string& error) {
                auto* list = static_cast<std::vector<T>*>(field);
                if (!JsonIsArray(v)) {
                    error = "expected an array";
                    return false;
                }
                list->clear();
                // Element slots must not move while deferred references point at them.
                size_t count = 0;
                JsonForEach(v, [&](const JsonNode&) {
                    ++count;
                    return true;
                });
                list->reserve(count);
                return JsonForEach(v, [&](const JsonNode& e) {
                    list->emplace_back();
                    return FieldCodecOf<T>::Get().read(&list->back(), e, ctx, error);
                });
            },
            [](const void* field, JsonNode& out) {
                auto* list = static_cast<const std::vector<T>*>(field);
                JsonWriteArray(out, list->size(), [&](size_t i, JsonNode& e) {
                    if constexpr (std::is_same_v<T, bool>) {
                        bool b = (*list)[i];
                        FieldCodecOf<bool>::Get().write(&b, e);
                    } else {
                        FieldCodecOf<T>::Get().write(&(*list)[i], e);
                    }
                });
            }};
        return codec;
    }
};

using MethodArg = std::variant<std::monostate, bool, int32_t, float, std::string>;

struct FieldInfo {
    std::string name;
    const FieldCodec* codec;
    std::function<void*(Component&)> access;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const MethodArg&)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // The C++ type the entry was made for, and whether it (or a base between it and
    // Component) has an Update of its own: the frame calls Update only where one exists.
    const std::type_info* cppType = nullptr;
    bool hasUpdate = true;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
    // Fields of the base types first, then this type's, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;
};

namespace Reflection {
void Register(const TypeInfo* type);
const TypeInfo* FindType(std::string_view name);
std::vector<const TypeInfo*> AllTypes();
// Calls a method by name on the first component of `obj` that has it; false if none.
bool SendMessage(GameObject& obj, std::string_view method, const MethodArg& arg = {});
// Sets the serialised field `field` of `c` (base types' fields included) from JSON text,
// through the field's own codec: "2", "[1, 0.5]", "\"Sprites/Ball\"". An object reference
// is a scene object path ("Canvas/StartPanel"). False with `error` set when there is no
// such field, the text is no JSON or the value has the wrong shape.
bool SetField(Component& c, std::string_view field, std::string_view jsonText, std::string& error);
// The field's current value as compact JSON text; empty when there is no such field.
std::string GetField(Component& c, std::string_view field);
}  // namespace Reflection

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(const char* name) {
        info_.name = name;
        info_.cppType = &typeid(T);
        if constexpr (!std::is_abstract_v<T>) info_.create = [] { return std::make_shared<T>(); };
    }
    TypeBuilder& SetBase(const TypeInfo* base) {
        info_.base = base;
        return *this;
    }
    template <class F, class C>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back(
            FieldInfo{name, &FieldCodecOf<F>::Get(),
                      [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
        return *this;
    }
    template <class C>
    TypeBuilder& Method(const char* name, void (C::*m)()) {
        info_.methods.push_back(
            {name, [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Method(const char* name, void (C::*m)(A)) {
        using Arg = std::decay_t<A>;
        info_.methods.push_back({name, [m](Component& c, const MethodArg& a) {
                                     Arg v{};
                                     if (auto p = std::get_if<Arg>(&a)) v = *p;
                                     // Scene data writes 2 for a float and 2.0 for an int alike.
                                     else if constexpr (std::is_same_v<Arg, float>) {
                                         if (auto i = std::get_if<int32_t>(&a)) v = float(*i);
                                     } else if constexpr (std::is_same_v<Arg, int32_t> ||
                                                          std::is_same_v<Arg, int>) {
                                         if (auto f = std::get_if<float>(&a)) v = Arg(*f);
                                     }
                                     (static_cast<T&>(c).*m)(v);
                                 }});
        return *this;
    }
    // A method returning a routine is started on the component's object when called.
    template <class C>
    TypeBuilder& Method(const char* name, Routine (C::*m)()) {
        info_.methods.push_back({name, [m](Component& c, const MethodArg&) {
                                     auto& t = static_cast<T&>(c);
                                     t.StartRoutine((t.*m)());
                                 }});
        return *this;
    }
    // Called from inside T (the Update override may be private).
    TypeBuilder& SetHasUpdate(bool has) {
        info_.hasUpdate = has;
        return *this;
    }
    TypeInfo Build() { return std::move(info_); }

  private:
    TypeInfo info_;
};

#define SUNRISE_TYPE(T)                                               \
  public:                                                             \
    static const TypeInfo& StaticType();                              \
    const TypeInfo& Type() const override { return T::StaticType(); } \
                                                                      \
  private:

// BASE is the registered base type (Component or Behaviour for most).
#define SUNRISE_DEFINE_TYPE(T, BASE, ...)                                                   \
    const TypeInfo& T::StaticType() {                                                       \
        static const TypeInfo info =                                                        \
            TypeBuilder<T>(#T)                                                              \
                .SetBase(BaseTypeOf<BASE>())                                                \
                .SetHasUpdate(!std::is_same_v<decltype(&T::Update), void (Component::*)()>) \
                    __VA_ARGS__.Build();                                                    \
        return info;                                                                        \
    }                                                                                       \
    [[maybe_unused]] static const bool sunrise_registered_##T =                             \
        (Reflection::Register(&T::StaticType()), true);

template <class B>
const TypeInfo* BaseTypeOf() {
    if constexpr (std::is_same_v<B, Component> || std::is_same_v<B, Behaviour>)
        return nullptr;
    else
        return &B::StaticType();
}
