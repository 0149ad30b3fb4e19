#pragma once
// The localised label of the rich UI texts (the HUD's counters and praise words, the result
// screen's objective targets). Our engine has a single UI Text, which already draws rich
// text, so this writes into the same Text as LocalizeText. It is a type of its own because
// it behaves differently in one respect: a language change at run time does not refresh it;
// it takes the key's text once, on creation.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <string>

class LocalizeMeshUIText : public engine::Component {
public:
    std::string key;

    static void Describe(engine::Fields<LocalizeMeshUIText>& f);

    void Awake() override { OnLocalize(); }
    // Writes the key's text into the Text on the same object.
    void OnLocalize();
};
