#pragma once
// Rounding and small numeric helpers shared by the geometry code.

namespace tristate {

class MathUtil {
public:
    // value rounded to the given number of decimals, halves towards positive
    // infinity (with 1 decimal 0.25 gives 0.3 and -0.25 gives -0.2). The decimal
    // count is held to 0..9, the range a 32-bit factor can express.
    static double round(double value, int numbersAfterTheDecimalPoint = 4);

    static double convertAngleToRadians(double degrees) { return degrees * 0.017453292519943295; }
    static double convertRadiansToAngle(double radians) { return radians * 57.29577951308232; }

    // b - 1e-13 <= a <= b + 1e-13.
    static bool isEquivalent(double a, double b) { return b - 1e-13 <= a && a <= b + 1e-13; }
};

}  // namespace tristate
