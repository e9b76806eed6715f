// SPDX-License-Identifier: GPL-3.0-or-later
#include "Forms.h"

void TForm::SetCaption(const std::string &caption)
{
    FCaption = caption;
    SetWindowText(caption);
}

void TForm::DoCreate()
{
    if (FOnCreate)
        FOnCreate(this);
}

// The handler gets `action` by reference; whatever it leaves is returned, or the given action when
// no handler is set.
TCloseAction TForm::DoClose(TCloseAction action)
{
    if (FOnClose)
        FOnClose(this, action);
    return action;
}
