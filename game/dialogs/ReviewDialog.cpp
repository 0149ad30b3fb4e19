/*
 * Registers no fields, since the dialog declares none to bind.
 */
#include "dialogs/ReviewDialog.h"

#include "engine/core/ReflectJson.h"

namespace Kestrova::Dialogs {

void ReviewDialog::Describe(engine::Fields<ReviewDialog>&)
{
}

}  // namespace Kestrova::Dialogs
