#pragma once
// Loading content: the resource store with its asynchronous requests
// (resource_store.h), the template builder (template_builder.h) and the WAV
// reader (wav.h).
#include "platform/resource_store.h"
#include "platform/template_builder.h"
#include "platform/wav.h"
