#pragma once

class QDialog;

// Shows an already created dialog modally over a dimmed backdrop that covers the work area
// and returns its modal result: 1 (OK), 2 (cancel, also when showing the dialog failed, in
// which case the error is reported to the user), the dialog's own result otherwise, and 0
// without showing anything when five backdrops are already stacked. The caller keeps the
// dialog and may read its fields after the return. Dialogs may call it again for their own
// dialogs; each level darkens everything below it.
int MostraModalComFundo(QDialog &form);
