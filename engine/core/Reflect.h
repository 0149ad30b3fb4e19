#pragma once
// Authored fields, as a header declares them. Every component type, data asset type and
// nested authored struct declares its fields once, by name, in a static Describe function
// whose body lives in the type's .cpp file:
//
//   // RigidBody.h
//   static void Describe(engine::Fields<RigidBody>& f);
//   // RigidBody.cpp, which includes engine/core/ReflectJson.h
//   void RigidBody::Describe(Fields<RigidBody>& f) {
//       f.Field("mass", &RigidBody::mass).Field("useGravity", &RigidBody::useGravity);
//   }
//
// That one table drives loading from scene, template and data files, validation and the
// error messages. This header is what a header needs: the table's name, enumeration names
// and optional fields. The table itself, the type registry and the JSON codecs are in
// engine/core/ReflectJson.h, which only .cpp files include, so the JSON library and the
// codec templates are compiled where content is read and nowhere else.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class LoadContext;

template <typename T>
class Fields;

template <typename T>
struct FieldCodec;  // Read(const Json&, T&, LoadContext&, const std::string& pointer) -> bool

template <typename T>
concept Describable = requires(Fields<T>& f) { T::Describe(f); };

// Optional enum names: specialise EnumNames<E> with `static std::vector<std::string> Get()`
// listing the names in value order (value = index).
template <typename E>
struct EnumNames {
    static std::vector<std::string> Get() { return {}; }
};

// A value that may be left out of a file; set tells whether it was there.
template <typename T>
struct OptionalField {
    bool set = false;
    T value{};
};

// "Pose" for engine::Pose: the unqualified C++ name, for messages about nested structs.
std::string ReadableTypeName(std::type_index type);

}  // namespace engine
