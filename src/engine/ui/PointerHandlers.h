#pragma once
// The small interfaces a component implements to take pointer, focus and key events. The event
// system finds the nearest node up the parent chain whose active components implement the one it
// needs and calls every such component on that node.
#include "engine/ui/DragHandler.h"
#include "engine/ui/PointerClickHandler.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/PointerEnterHandler.h"
#include "engine/ui/PointerExitHandler.h"
#include "engine/ui/PointerUpHandler.h"
#include "engine/ui/ScrollHandler.h"
#include "engine/ui/SelectHandler.h"
#include "engine/ui/TextInputHandler.h"
