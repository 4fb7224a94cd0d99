#include "Source/Engine/Math/MathModule.h"

namespace Math {

int binomTriangle[kBinomEntries];

} // namespace Math

namespace {

void CreateBinomTriangle() {
    int* row = Math::binomTriangle;
    row[0] = 1;
    for (int r = 1; r < Math::kBinomRows; ++r) {
        int* const previous = row;
        row += r; // row r - 1 holds r entries
        row[0] = 1;
        for (int k = 1; k < r; ++k) row[k] = previous[k - 1] + previous[k];
        row[r] = 1;
    }
}

} // namespace

MathModule::MathModule() { events.stage[0] = System::kEventStartup; }

// Rebuilt for every stage it is given; the table comes out the same each time.
void MathModule::Startup(int) { CreateBinomTriangle(); }

namespace {
MathModule gMathModule;
System::ModuleRegistrator gMathRegistrator(&gMathModule, "MathModule");
} // namespace

MathModule* Math::mathModule = &gMathModule;
