#pragma once

// Every kind of parameter binding, for code that binds controls to the synth model.
#include "Binding.h"
#include "ButtonBinding.h"
#include "CallbackBinding.h"
#include "ControlBinding.h"
#include "ParameterListener.h"
