/*
 * Checks that registering the system forms lets form_slots give, for the class name
 * TfrmAnexosEstaduais, a maker that builds a widget of that class; the registry is cleared before
 * and after.
 */
#include "annexes_ui/tfrmanexosestaduais.h"
#include "app/form_slots.h"
#include "app/system_forms.h"
#include "year_fixture.h"

#include <QWidget>
#include <memory>

namespace
{

class SystemForms : public YearFixture
{
};

TEST_F(SystemForms, TheMainWindowFindsTheStateAnnexSelectorByItsClassName)
{
    form_slots::clear();
    registerSystemForms();
    const form_slots::ChildMaker maker = form_slots::child("TfrmAnexosEstaduais");
    ASSERT_TRUE(bool(maker));
    std::unique_ptr<QWidget> form(maker());
    EXPECT_NE(qobject_cast<TfrmAnexosEstaduais *>(form.get()), nullptr);
    form_slots::clear();
}

} // namespace
