// Reading a stored draft for sending: the Bcc field leaves the message (folded lines with it, any
// letter case, nothing else of the header or the body), the envelope holds every To, Cc and Bcc
// recipient as the outgoing message wrote them, and a draft without recipients is refused.
#include "core/mail/StoredDraft.h"

#include "core/mail/MailScriptingError.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredDraftTest, TheBccFieldAloneLeavesTheMessage)
{
    const struct {
        const char* what;
        QByteArray draft;
        QByteArray sent;
    } cases[] = {
        {"a folded Bcc", "To: a@x.org\r\nBcc: b@x.org,\r\n c@x.org\r\nSubject: s\r\n\r\nbody\r\n",
         "To: a@x.org\r\nSubject: s\r\n\r\nbody\r\n"},
        {"any letter case, line feeds", "BCC: b@x.org\nbcc:c@x.org\nTo: a@x.org\n\nx\n", "To: a@x.org\r\n\r\nx\r\n"},
        {"fields that only look like it", "X-Bcc: k@x.org\nBccc: k\nTo: a@x.org\n\nBcc: in the body\n",
         "X-Bcc: k@x.org\r\nBccc: k\r\nTo: a@x.org\r\n\r\nBcc: in the body\r\n"},
        {"the last field, without a body", "To: a@x.org\nBcc: b@x.org\n", "To: a@x.org\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::withoutBcc(c.draft), c.sent);
    }
}

TEST(StoredDraftTest, TheEnvelopeHoldsEveryRecipientAndTheMessageIdIsFound)
{
    const platform::StoredDraft draft = platform::readStoredDraft(
        "From: \"Me, Myself\" <me@example.org>\r\nTo: list@example.org\r\nCc: =?utf-8?q?J=C3=B6rg?= <j@x.org>\r\n"
        "Bcc: \"a@b\"@x.org,\r\n r2@x.org\r\nSubject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\r\nMessage-Id: <id.1@host>\r\n\r\nHi\r\n");
    EXPECT_EQ(draft.messageId, "id.1@host");
    EXPECT_EQ(draft.subject, QString::fromUtf8("Grüße"));
    EXPECT_EQ(draft.envelope.sender, "me@example.org");
    EXPECT_EQ(draft.envelope.recipients, QByteArrayList({"list@example.org", "j@x.org", "\"a@b\"@x.org", "r2@x.org"}));
    EXPECT_FALSE(draft.outgoing.contains("r2@x.org"));

    EXPECT_THROW(platform::readStoredDraft("From: me@example.org\nTo: \nMessage-ID: <x@y>\n\nbody\n"),
                 platform::MailScriptingError);
    EXPECT_EQ(platform::draftDigest("a\r\nb\r\n"), platform::draftDigest("a\nb"));
    EXPECT_NE(platform::draftDigest("a\nb\n"), platform::draftDigest("a\nc\n"));
}

} // namespace
