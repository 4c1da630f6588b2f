// The agent's one service: started on a thread of its own, stopped and waited for at quit.
#pragma once

// Creates the service object and starts the service thread.
void CMAgentServiceBegin();
// Sends the stop control, waits for the service thread without time-out, destroys the service.
// Returns at once when no service runs.
void CMAgentServiceExit();
// 1 once the service body has returned; 0 without a service.
int CMAgentServiceIsEnded();
// The service thread's body.
unsigned ServiceMainStart(void* unused);
