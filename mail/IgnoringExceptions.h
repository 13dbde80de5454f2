// Mutes the crash reporter while the mail component is driven: the main controller's
// ignore-exception flag is raised for as long as the guard lives, and cleared however it ends.
#pragma once

#include "main/QVController.h"

class IgnoringExceptions
{
public:
    explicit IgnoringExceptions(QVController* controller) : controller_(controller)
    {
        controller_->setIgnoreException(true);
    }
    ~IgnoringExceptions() { controller_->setIgnoreException(false); }
    IgnoringExceptions(const IgnoringExceptions&) = delete;
    IgnoringExceptions& operator=(const IgnoringExceptions&) = delete;

private:
    QVController* controller_;
};
