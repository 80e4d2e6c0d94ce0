/*
 * Builds the single type record that links BindableBase to the platform's binding base.
 */
#include "app/Common/BindableBase.h"

namespace Common {

const ui::TypeInfo& BindableBase::StaticType() {
    static ui::TypeInfo t("Velmora_.Common.BindableBase", &ui::BindableBase::StaticType());
    return t;
}

}  // namespace Common
