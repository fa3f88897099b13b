#include "kestrelle/curve_algorithms.h"
