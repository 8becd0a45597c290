// Reaches up from the expressions to the driver: the layer check must refuse it.
#pragma once

#include "assembler/context/assembler_context.hpp"
#include "assembler/driver/run.hpp"
