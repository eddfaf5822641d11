#pragma once
// Lets a test make the program's Nth allocation from now fail the way running out of memory
// would: with std::bad_alloc, or with the COM error that a failed COM string allocation raises.
// The test program's operator new is replaced for this.

// Arms the failure for the allocation `count` calls from now (1: the next one).
void FailAllocation(int count, bool withComError);
// Disarms; true when the armed allocation did fail.
bool StopFailingAllocations();
