#pragma once
// The twelve skins the character can wear and which of them the player owns. Skin ids run
// from 1 to 12; entry i of the template list is the skin with id i + 1. Ownership lives in
// the save, one flag a skin ("IS_HAVE_SKIN_<n>"), only ever written true; the two id lists
// here are a snapshot of those flags, taken on creation and again on every refresh.
//
// The main scene and the skin screen each hold one, on an object tagged "PlayerSkinManager",
// which is how the player controller finds the templates it dresses the character from.

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestrova::Manager {

class PlayerSkinManager : public engine::Component {
public:
    static constexpr int SKIN_COUNT = 12;
    static constexpr const char* TAG = "PlayerSkinManager";

    // One template a skin, by id - 1. Authored; an entry may be left empty.
    std::vector<std::shared_ptr<const engine::ObjectTemplate>> playerSkinObjectList;
    // Owned and not-owned ids in ascending order, rebuilt by UpdatOwnSkinStatus.
    std::vector<int> OwnSkinList;
    std::vector<int> NotOwnSkinList;

    static void Describe(engine::Fields<PlayerSkinManager>& f);

    void Awake() override;

    void UpdatOwnSkinStatus();
    // The stored ownership of a skin; false for an id outside 1 to 12.
    static bool CheckSkinPosession(int SkinId);
    // The save key of a skin's ownership flag.
    static std::string OwnershipKey(int SkinId);

    // The not-owned pick, a position in NotOwnSkinList: uniform from 0 to count − 2, and 0
    // when one skin is left. With two or more left the highest not-owned id is never drawn,
    // so it is always the last skin to be won.
    int PickNotOwnedPosition() const;

    // The template of a skin id, or null when the id has no entry (outside the list, or an
    // empty entry).
    std::shared_ptr<const engine::ObjectTemplate> TemplateOf(int SkinId) const;
};

}  // namespace Kestrova::Manager
