#pragma once
// A print server's job for a user whose assistant does not run (office
// mode): converted at once, by the backend's child that has become the
// user, into the user's output folder (DirectDelivery.h).
#include <functional>
#include <istream>

#include "BackendArguments.h"
#include "OfficeSite.h"
#include "platform/Diagnostics.h"
#include "platform/linux/support/UserAccount.h"

namespace tolvane {

// The output folder: the site's (made where missing), else the desktop
// that the user dirs name. It must be the user's own, no link in its place,
// and no folder above it open to others (Files::checkOwnFolder); homeDone
// runs once it is open. The exit status for CUPS.
int convertHere(const UserAccount& account, const BackendJob& job, std::istream& data, const OfficeSite& site,
                Diagnostics& log, const std::function<void()>& homeDone);

}  // namespace tolvane
