#pragma once

#include <QColor>

class QWidget;

// Switching a register form between browse mode (data controls locked and grey) and edit
// mode (data controls open, in the window colour). Each control is set by its kind and by
// its "tag" property (55 edit mode only, 66 browse mode only, 99 left alone):
//
//   kind                              browse mode                 edit mode
//   data-aware line edit              disabled, grey              enabled, window
//   data-aware check box              disabled                    enabled
//   data-aware date edit              disabled, read-only, grey   enabled, writable, window
//   data-aware combo box              disabled                    enabled
//   tool button                       enabled when tag 99         enabled
//   QPlainTextEdit, QTextEdit,        disabled, grey, cleared     enabled, window, cleared
//     plain QLineEdit (not the search edit "edPesquisar", which both modes leave alone)
//   plain QComboBox                   tag 66 enabled, window;     tag 66 disabled, grey;
//                                     others disabled, grey       others enabled, window
//                                     (tag 99 unchanged in both modes)
//   plain QCheckBox                   disabled                    enabled
//   QPushButton                       tag 55 or 66 disabled,      tag 55 enabled,
//                                     others enabled              others disabled
//   QPushButton with property         "btnOK", "btncancelar"      those enabled,
//     buttonKind = "push"             disabled, others enabled    others disabled
//
// Grids, radio buttons and other controls, and the inner parts of composite widgets, are
// not touched.
void BloqueiaEdicao(QWidget &form);
void LiberaEdicao(QWidget &form);

namespace edit_mode {
// The background of locked controls (15263976).
inline const QColor kBrowseGrey = QColor(232, 232, 232);
}
