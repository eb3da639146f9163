/*
 * Recomputes fieldOfView on each Update, keeping the last value while orthoCam is unset.
 */
#include "camera/Calc.h"

#include <cmath>

namespace Tovarn {

void Calc::Update() {
    if (orthoCam) fieldOfView = 2 * std::atan(orthoCam->orthographicSize / distance) * eng::Mathf::Rad2Deg;
}

}  // namespace Tovarn
