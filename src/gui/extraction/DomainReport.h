// The report sheet of Check Domains: the addresses it took out of a pane's list, grouped by domain
// with the reason the domain takes no mail, and how many domains could not be checked.
#pragma once

#include "core/extraction/DomainCheck.h"

#include <functional>

class QDialog;
class QWidget;

// Makes the report of the check, a dialog that is a child of the window and goes once closed, and
// begins it as a sheet on that window. When addresses were taken out, its Save List… closes it and
// then calls saveList.
QDialog* beginDomainReport(const extraction::DomainCheckResult& result, QWidget* window,
                           const std::function<void()>& saveList);
