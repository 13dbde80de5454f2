// Mutes the crash reporter while the mail component is driven or the crash report is dealt with:
// the main controller's ignore-exception flag is raised for as long as the guard lives, and
// cleared however it ends. Without a controller (none made yet) it does nothing.
#pragma once

#include "main/QVController.h"

class IgnoringExceptions
{
public:
    explicit IgnoringExceptions(QVController* controller) : controller_(controller)
    {
        if (controller_)
            controller_->setIgnoreException(true);
    }
    ~IgnoringExceptions()
    {
        if (controller_)
            controller_->setIgnoreException(false);
    }
    IgnoringExceptions(const IgnoringExceptions&) = delete;
    IgnoringExceptions& operator=(const IgnoringExceptions&) = delete;

private:
    QVController* controller_;
};
