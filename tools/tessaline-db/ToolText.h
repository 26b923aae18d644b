#pragma once

#include <QCoreApplication>

// The translation context of the setup tool's own texts: help, reports and refusals.
// SetupTool::tr("…") with the Chinese text; the tool speaks the shell's language (Language).
struct SetupTool
{
    Q_DECLARE_TR_FUNCTIONS(SetupTool)
};
