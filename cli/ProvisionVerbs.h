// dtucfg's verbs for many devices at once: `provision` writes one template, with each unit's own
// values from a file of units in place, into every unit; `collect` saves every unit's
// configuration. Each unit is a dtucfg run of its own (a child process: its own port, frame,
// worker and table), the very `load` or read a single run would do; this run plans, starts and
// watches them and prints one report.
#pragma once

class CCliSession;

int ProvisionVerb(CCliSession& session);
int CollectVerb(CCliSession& session);
// One unit of `collect` (a run that `collect` starts): the device read and its configuration saved
// in the folder under a name of its device type and identity.
int CollectUnitVerb(CCliSession& session);
