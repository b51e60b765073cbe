// Test support: the one reset of the whole process state, run by every fixture before and after each test.
#pragma once

namespace TestSupport {

// Puts every process-wide field and singleton of the system back to its start state: the scene is torn
// down first (its components go while the services they were made with still stand), pool work is let
// finish, then each layer from the launcher down to the run time. The test programs' own set-up that
// outlives a test (trusted test CAs, the fake resolver, the servers) is left alone.
//
// Every static member function without parameters named Reset or Reset<Word> (ResetForTests, ResetKeys,
// ResetTable, ...) of a type under the system folders is a reset of process state and is called here;
// tests/checks/ProcessStateLintTest.cpp fails when one is missing. Main thread.
void ResetProcessState();

}  // namespace TestSupport
