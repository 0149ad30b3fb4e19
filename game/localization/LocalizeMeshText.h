#pragma once
// A world-space label (TextMesh) whose text comes from the localisation table: signs and
// floating words on the course. It takes the key's text once, on creation.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <string>

class LocalizeMeshText : public engine::Component {
public:
    std::string key;

    static void Describe(engine::Fields<LocalizeMeshText>& f);

    void Awake() override { OnLocalize(); }
    // Writes the key's text into the TextMesh on the same object.
    void OnLocalize();
};
