// The input of quorvik-extract --mail: the senders or the bodies of the messages selected in Mail,
// joined as the content pane's harvesting jobs join them.
#pragma once

#include "Inputs.h"

#include "extraction/MailHarvest.h"

#include <optional>
#include <vector>

// The harvest "senders" or "bodies" names; nullopt for any other word.
std::optional<extraction::MailHarvest> mailHarvestNamed(const QByteArray& word);

// Appends the selection's text, as UTF-8, to inputs and its size to totalBytes; false, with the
// account whose mail cannot be read and the reason on standard error, when Mail fails.
bool readMailSelection(extraction::MailHarvest what, std::vector<Input>& inputs, std::size_t& totalBytes);
