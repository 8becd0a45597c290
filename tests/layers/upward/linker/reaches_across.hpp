// Reaches into the assembler from the linker: the layer check must refuse it.
#pragma once

#include "common/diagnostics.hpp"
#include "assembler/object/object.hpp"
