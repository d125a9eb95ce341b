// The outlines a cluster can have: the values of a cluster's m_style, of the main window's default cluster
// shape and of the model attribute "defaultClusterShape".
#pragma once

enum ClusterStyle
{
    CLUSTER_ROUNDEDRECT = 2,
    CLUSTER_RECTANGLE = 3,
    CLUSTER_ELLIPSE = 4,
};
