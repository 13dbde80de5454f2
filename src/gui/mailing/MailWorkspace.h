// The mail component as the workspace lists it: "Mail", running while the stores of its enabled
// accounts open.
#pragma once

// Registers the mail component with platform::Workspace; the main controller does it at its start.
void registerMailApplication();
