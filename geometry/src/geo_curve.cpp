#include "kestrelle/geo_curve.h"
