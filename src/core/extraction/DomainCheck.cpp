// The check of domains for mail over DNS, on c-ares: it takes a nameserver with its port (which
// QDnsLookup of Qt 6.4 cannot) and runs many queries over one channel without an event loop.
#include "core/extraction/DomainCheck.h"

#include <QHash>
#include <QUrl>

#include <ares.h>
#include <arpa/nameser.h>
#include <poll.h>

#include <deque>
#include <memory>
#include <mutex>

namespace extraction {

DomainCheckSettings DomainCheckSettings::read(const QSettings& settings)
{
    DomainCheckSettings result;
    result.inFlight = qMax(1, settings.value(QStringLiteral("checkDomainsInFlight"), result.inFlight).toInt());
    result.timeoutMs = qMax(
        1, int(settings.value(QStringLiteral("checkDomainsTimeout"), result.timeoutMs / 1000.0).toDouble() * 1000));
    result.server = settings.value(QStringLiteral("checkDomainsServer")).toString();
    return result;
}

namespace {

// One distinct domain's lookup: MX first, then A and AAAA together when there is no MX.
struct Lookup {
    QByteArray name; // A-label form, lower case
    DomainVerdict verdict = DomainVerdict::NotChecked;
    bool done = false;
    int addressQueriesLeft = 0;
    bool hasAddress = false;
    bool addressFailed = false;
    bool addressNoSuchDomain = false;
};

struct Run {
    ares_channel channel = nullptr;
    qsizetype inFlight = 0;
    qsizetype done = 0;
};

struct Query {
    Run* run;
    Lookup* lookup;
};

void finish(Query* query, DomainVerdict verdict)
{
    query->lookup->verdict = verdict;
    query->lookup->done = true;
    --query->run->inFlight;
    ++query->run->done;
}

void addressAnswered(void* arg, int status, int /*timeouts*/, unsigned char* answer, int length)
{
    std::unique_ptr<Query> query(static_cast<Query*>(arg));
    Lookup& lookup = *query->lookup;
    if (status == ARES_SUCCESS) {
        // Any answer with records of the type asked (a CNAME alone gives none).
        ares_addrttl a[1];
        ares_addr6ttl aaaa[1];
        int count = 1;
        const bool found = ares_parse_a_reply(answer, length, nullptr, a, &count) == ARES_SUCCESS && count > 0;
        count = 1;
        lookup.hasAddress = lookup.hasAddress || found ||
            (ares_parse_aaaa_reply(answer, length, nullptr, aaaa, &count) == ARES_SUCCESS && count > 0);
    } else if (status == ARES_ENOTFOUND) {
        lookup.addressNoSuchDomain = true;
    } else if (status != ARES_ENODATA) {
        lookup.addressFailed = true;
    }
    if (--lookup.addressQueriesLeft > 0)
        return;
    if (lookup.hasAddress)
        finish(query.get(), DomainVerdict::HasMail);
    else if (lookup.addressFailed)
        finish(query.get(), DomainVerdict::NotChecked);
    else if (lookup.addressNoSuchDomain)
        finish(query.get(), DomainVerdict::NoSuchDomain);
    else
        finish(query.get(), DomainVerdict::NoMailServer);
}

void mxAnswered(void* arg, int status, int /*timeouts*/, unsigned char* answer, int length)
{
    std::unique_ptr<Query> query(static_cast<Query*>(arg));
    if (status == ARES_SUCCESS) {
        ares_mx_reply* records = nullptr;
        status = ares_parse_mx_reply(answer, length, &records);
        if (status == ARES_SUCCESS) {
            // A null MX is the root as the only host ("0 ."), which c-ares spells as "" or ".".
            bool onlyRoot = true;
            for (const ares_mx_reply* record = records; record; record = record->next) {
                const QByteArray host(record->host);
                onlyRoot = onlyRoot && (host.isEmpty() || host == ".");
            }
            ares_free_data(records);
            finish(query.get(), onlyRoot ? DomainVerdict::AcceptsNoMail : DomainVerdict::HasMail);
            return;
        }
    }
    if (status == ARES_ENOTFOUND) {
        finish(query.get(), DomainVerdict::NoSuchDomain);
    } else if (status == ARES_ENODATA) {
        // No MX: the domain's own addresses are its mail server.
        query->lookup->addressQueriesLeft = 2;
        for (const int type : {ns_t_a, ns_t_aaaa}) {
            ares_query(query->run->channel, query->lookup->name.constData(), ns_c_in, type, addressAnswered,
                       new Query{query->run, query->lookup});
        }
    } else {
        finish(query.get(), DomainVerdict::NotChecked);
    }
}

// Waits on the channel's sockets for at most 100 ms or until its next time-out, and processes
// what came (or what timed out).
void waitAndProcess(ares_channel channel)
{
    ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
    const int mask = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
    std::vector<pollfd> fds;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
        short events = 0;
        if (ARES_GETSOCK_READABLE(mask, i))
            events |= POLLIN;
        if (ARES_GETSOCK_WRITABLE(mask, i))
            events |= POLLOUT;
        if (events)
            fds.push_back({sockets[i], events, 0});
    }
    timeval longest{0, 100000};
    timeval next{};
    const timeval* wait = ares_timeout(channel, &longest, &next);
    const int waitMs = int(wait->tv_sec * 1000 + (wait->tv_usec + 999) / 1000);
    const int ready = poll(fds.data(), nfds_t(fds.size()), waitMs);
    if (ready <= 0) {
        ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD); // the time-outs
        return;
    }
    for (const pollfd& fd : fds) {
        ares_process_fd(channel, fd.revents & (POLLIN | POLLERR | POLLHUP) ? fd.fd : ARES_SOCKET_BAD,
                        fd.revents & POLLOUT ? fd.fd : ARES_SOCKET_BAD);
    }
}

// The domain's key for its lookup: its A-label form, in lower case; empty for a name that has none.
QByteArray lookupName(QStringView domain)
{
    return QUrl::toAce(domain.toString().toLower()).toLower();
}

} // namespace

DomainCheckResult checkDomains(const QStringList& addresses, const DomainCheckSettings& settings,
                               const DomainCheckProgress& progress)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { ares_library_init(ARES_LIB_INIT_ALL); });

    DomainCheckResult result;
    // The distinct domains, each looked up once.
    QHash<QByteArray, qsizetype> indexOfName;
    std::deque<Lookup> lookups;
    std::vector<qsizetype> lookupOfAddress;
    lookupOfAddress.reserve(std::size_t(addresses.size()));
    for (const QString& address : addresses) {
        const QByteArray name = lookupName(QStringView(address).sliced(address.lastIndexOf(QLatin1Char('@')) + 1));
        if (name.isEmpty()) {
            lookupOfAddress.push_back(-1);
            continue;
        }
        auto at = indexOfName.constFind(name);
        if (at == indexOfName.cend()) {
            at = indexOfName.insert(name, qsizetype(lookups.size()));
            lookups.push_back({name});
        }
        lookupOfAddress.push_back(*at);
    }
    result.domains = qsizetype(lookups.size());

    ares_options options{};
    options.flags = ARES_FLAG_NOCHECKRESP; // a server failure is an answer, not a reason to retry
    options.timeout = settings.timeoutMs;
    options.tries = 1;
    Run run;
    int status = ares_init_options(&run.channel, &options, ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
    if (status == ARES_SUCCESS && !settings.server.isEmpty()) {
        status = ares_set_servers_ports_csv(run.channel, settings.server.toUtf8().constData());
        if (status != ARES_SUCCESS)
            result.failure = QStringLiteral("the DNS server %1 is not host:port").arg(settings.server);
    } else if (status != ARES_SUCCESS) {
        result.failure = QString::fromUtf8(ares_strerror(status));
    }
    if (!result.failure.isEmpty()) {
        if (run.channel)
            ares_destroy(run.channel);
        result.good = addresses;
        result.notChecked = result.domains;
        return result;
    }

    std::size_t next = 0;
    while (run.done < result.domains) {
        while (run.inFlight < settings.inFlight && next < lookups.size()) {
            ++run.inFlight;
            Lookup& lookup = lookups[next++];
            ares_query(run.channel, lookup.name.constData(), ns_c_in, ns_t_mx, mxAnswered, new Query{&run, &lookup});
        }
        if (progress && !progress(run.done, result.domains)) {
            result.stopped = true;
            break;
        }
        if (run.inFlight > 0)
            waitAndProcess(run.channel);
    }
    // Stopped: the queries still out end as cancelled and their domains stay unchecked.
    ares_destroy(run.channel);
    for (Lookup& lookup : lookups) {
        if (!lookup.done)
            lookup.verdict = DomainVerdict::NotChecked;
        if (lookup.verdict == DomainVerdict::NotChecked)
            ++result.notChecked;
        else if (lookup.verdict != DomainVerdict::HasMail)
            ++result.withoutMail;
    }
    if (progress && !result.stopped)
        progress(run.done, result.domains);

    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const qsizetype lookup = lookupOfAddress[std::size_t(i)];
        const DomainVerdict verdict = lookup < 0 ? DomainVerdict::NotChecked : lookups[std::size_t(lookup)].verdict;
        if (verdict == DomainVerdict::HasMail || verdict == DomainVerdict::NotChecked) {
            result.good << addresses[i];
        } else {
            const QString& address = addresses[i];
            result.removed.push_back({address, address.sliced(address.lastIndexOf(QLatin1Char('@')) + 1), verdict});
        }
    }
    return result;
}

} // namespace extraction
