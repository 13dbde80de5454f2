// Mail to harvest, shared by the tests of the pane's Get Emails and Get Body and of
// quorvik-extract --mail: real Maildir stores of three accounts, one of them disabled, with
// flagged and unflagged messages in the encodings mail arrives in, and the texts a harvest of
// them gives.
#pragma once

#include "support/MailFixtures.h"

namespace mailtest {

struct HarvestMail {
    QString work; // enabled: flagged and unflagged messages, one without a sender
    QString off;  // disabled: its flagged message is never read
    QString home; // enabled: base64, HTML only, multipart/alternative, an empty body

    // The senders and the bodies of the flagged messages of the enabled accounts, each text that
    // is not empty followed by one space.
    static QString senders()
    {
        return QString::fromUtf8(
            "Ann Example <ann@work.test> Jörg Müller <joerg@example.de> Ivan Petrov <ivan@example.ru> "
            "news@example.com Alt Sender <alt@example.com> quiet@home.test ");
    }
    static QString bodies()
    {
        return QString::fromUtf8("Call ann@work.test today\n Grüße aus München, schreib an anna@example.org\n "
                                 "Text without a sender.\n Привет! Пишите: ivan@example.ru\n "
                                 "Hello world & x@example.com\nsecond line\n Plain version, café ");
    }
};

// Makes the stores under root and writes Mail's preferences file with their accounts.
inline HarvestMail makeHarvestMail(const QString& root)
{
    const HarvestMail mail{root + "/work", root + "/off", root + "/home"};
    for (const QString& store : {mail.work, mail.off, mail.home})
        makeMaildir(store);
    deliver(mail.work, "1700000001.M1P1.host", "F",
            "From: Ann Example <ann@work.test>\nSubject: a\n\nCall ann@work.test today\n");
    deliver(mail.work, "1700000002.M1P1.host", "RS", "From: read@work.test\nSubject: b\n\nnot flagged\n");
    deliver(mail.work, "1700000003.M1P1.host", "FS", fixture("quoted-printable-latin1.eml"));
    deliver(mail.work, "1700000004.M1P1.host", nullptr, "From: new@work.test\nSubject: c\n\nnot yet seen\n");
    deliver(mail.work, "1700000005.M1P1.host", "F", fixture("no-sender.eml"));
    deliver(mail.off, "1700000001.M1P1.host", "F", "From: off@off.test\nSubject: d\n\ndisabled account\n");
    deliver(mail.home, "1700000001.M1P1.host", "F", fixture("base64-utf8.eml"));
    deliver(mail.home, "1700000002.M1P1.host", "FS", fixture("html-only.eml"));
    deliver(mail.home, "1700000003.M1P1.host", "S", "From: seen@home.test\nSubject: e\n\nnot flagged\n");
    deliver(mail.home, "1700000004.M1P1.host", "F", fixture("alternative.eml"));
    deliver(mail.home, "1700000005.M1P1.host", "F", "From: quiet@home.test\nSubject: f\n\n");
    writeMailPreferences({maildirAccount("Work", mail.work, {"me@work.test"}),
                          maildirAccount("Off", mail.off, {"me@off.test"}, false),
                          maildirAccount("Home", mail.home, {"me@home.test"})});
    return mail;
}

} // namespace mailtest
