// What the About window's new-version view needs of whoever showed it: the user's choice to skip
// the offered version, and where to download it. The main controller is one.
#pragma once

#include <QString>

class NewVersionOffer
{
public:
    virtual void setSkipThisVersion(bool skip) = 0;
    virtual QString downloadPath() const = 0;

protected:
    ~NewVersionOffer() = default;
};
