/*
 * Declares the function that fixtures in other folders reach for.
 */
#pragma once

int fixtureFormFile();
