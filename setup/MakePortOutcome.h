#pragma once
// How the window that guides the user through adding the port was left.

namespace tolvane {

enum class MakePortOutcome {
  Done,        // "Fertig" or the close button: the flow goes on
  Cancelled,   // "Installation abbrechen": the program ends, nothing undone
  Unanswered,  // unattended: nobody could answer, the window was only named
};

}  // namespace tolvane
