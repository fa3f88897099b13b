/*
 * Ends command routing: the base target handles no command and answers false, so a caller can go
 * on to another target.
 */
#include "platform/cmd_target.h"

bool CCmdTarget::OnCmdMsg(unsigned, CCmdUI*) { return false; }
