#pragma once
// A UI label whose text comes from the localisation table: put it next to a Text and give it
// the table key; on creation it writes the key's text in the player's language into the
// Text. Changing the language (Localize::SetLanguage) refreshes these labels.

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <string>

class LocalizeText : public engine::Component {
public:
    std::string key;

    static void Describe(engine::Fields<LocalizeText>& f);

    void Awake() override { OnLocalize(); }
    // Writes the key's text into the Text on the same object.
    void OnLocalize();
};
