// A folder the layering does not list.
#pragma once
