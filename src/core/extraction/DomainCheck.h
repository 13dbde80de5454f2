// The check of a cleaned list's domains for mail over DNS: each distinct domain's MX records, else
// its address records (the implicit MX); the addresses of domains that take no mail are taken out.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace extraction {

// What the lookups told of a domain.
enum class DomainVerdict {
    HasMail,       // an MX, or without one an A or AAAA record
    NoSuchDomain,  // NXDOMAIN
    AcceptsNoMail, // a null MX ("0 .")
    NoMailServer,  // neither MX nor address records
    NotChecked,    // the lookup failed (server failure, time-out, no network) or was stopped
};

struct DomainCheckSettings {
    int inFlight = 64;    // domains looked up at once
    int timeoutMs = 5000; // each query's time-out
    QString server;       // host:port (an IPv6 host in brackets); empty for the system's resolvers

    // The settings checkDomainsInFlight, checkDomainsTimeout (seconds) and checkDomainsServer.
    static DomainCheckSettings read(const QSettings& settings);
};

struct RemovedAddress {
    QString address;
    QString domain; // as the address spells it
    DomainVerdict verdict;
};

struct DomainCheckResult {
    QStringList good;                    // the addresses kept, in their order
    std::vector<RemovedAddress> removed; // in the list's order
    qsizetype domains = 0;               // distinct domains
    qsizetype withoutMail = 0;           // domains whose addresses were removed
    qsizetype notChecked = 0;            // domains kept because their lookup failed or was stopped
    bool stopped = false;
    QString failure; // why no lookup could be made (a server setting that is not host:port); nothing removed
};

// Called as lookups end and at least every 100 ms: the domains done of all; false stops the check,
// which keeps what was found so far.
using DomainCheckProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Checks the domains of the addresses (case-insensitively, IDN domains in their A-label form), one
// lookup per distinct domain, on the calling thread (no event loop needed).
DomainCheckResult checkDomains(const QStringList& addresses, const DomainCheckSettings& settings,
                               const DomainCheckProgress& progress = {});

} // namespace extraction
