// Reading Mail's selection for quorvik-extract through the mail component, as the window does.
#include "MailInput.h"

#include "mailcomponent/MailScriptingError.h"

std::optional<extraction::MailHarvest> mailHarvestNamed(const QByteArray& word)
{
    if (word == "senders")
        return extraction::MailHarvest::Senders;
    if (word == "bodies")
        return extraction::MailHarvest::Bodies;
    return std::nullopt;
}

bool readMailSelection(extraction::MailHarvest what, std::vector<Input>& inputs, std::size_t& totalBytes)
{
    try {
        Input input{"the mail accounts' flagged messages", extraction::harvestedMailText(what).toUtf8(), {}, {}};
        totalBytes += std::size_t(input.bytes.size());
        inputs.push_back(std::move(input));
        return true;
    } catch (const platform::MailScriptingError& failure) {
        // The reason names the account whose mail cannot be read.
        printError(failure.reason());
        return false;
    }
}
