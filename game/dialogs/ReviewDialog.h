#pragma once
// The store-review prompt. Its two buttons do the work; the dialog only marks the template.
// Nothing in the game opens it yet (QA: --qa-dialog ReviewDialog).

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace Kestrova::Dialogs {

class ReviewDialog : public engine::Component {
public:
    static void Describe(engine::Fields<ReviewDialog>&);
};

}  // namespace Kestrova::Dialogs
