// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTRELDEMO_SAMPLEDATA_H
#define VANTRELDEMO_SAMPLEDATA_H

/*!
 * Gives each component a few example items when its data file does not
 * exist yet, so that a first start shows what the components do. Existing
 * files, even empty ones, are left alone.
 */
void addSampleData();

#endif
