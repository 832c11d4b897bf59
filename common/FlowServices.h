#pragma once
// What every program's flows work with: the text table, the platform's
// services and the system helpers. A program's main passes the Linux forms;
// tests pass fakes.
#include "Registery1.h"
#include "Texte1.h"
#include "WinFunc1.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/PdfDocuments.h"
#include "platform/MessageBox.h"
#include "platform/Processes.h"

namespace tolvane {

struct FlowServices {
  Texte1& texts;
  const Files& files;
  Processes& processes;
  Clock& clock;
  MessageBoxes& boxes;
  const Environment& env;
  Registery1& registry;
  WinFunc1& win;
  Diagnostics& diagnostics;
  const PdfDocuments& pdf;
};

}  // namespace tolvane
